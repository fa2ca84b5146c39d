# The Windows Qt the game is built with, made once from Debian's source
# packages into a cache outside the clone. Sourced by scripts/windows from
# the project's root; every line here is part of the cache's key.
qt_version=6.4.2
# What the cached Qt is made of: any change to these builds it again. The
# sources and objects stay in the cache, so that a change of flags rebuilds
# only what it touches.
qt_key() {
  cat packaging/windows/qt.sh cmake/mingw-w64-x86_64.cmake packaging/windows/*.patch | sha256sum | cut -c1-12
}

build_qt() {
  local cache=${XDG_CACHE_HOME:-$HOME/.cache}/zunkera
  local root=$cache/windows-qt-$qt_version key
  key=$(qt_key)
  QT_WIN=$root/qt
  DEPS=$root/deps
  [ "$(cat "$root/qt.key" 2>/dev/null)" = "$key" ] && return 0
  enable_sources
  rm -f "$root/qt.key"
  # What another build installed may hold modules this one leaves out, and
  # a flag no longer given would stay in the old configuration.
  rm -rf "$QT_WIN" "$root/build/qtbase/CMakeCache.txt" "$root/build/multimedia/CMakeCache.txt"
  mkdir -p "$root/src" "$root/build" "$DEPS/include" "$DEPS/lib"
  local start=$SECONDS
  # Patches apply to fresh sources only.
  local patches
  patches=$(cat packaging/windows/*.patch | sha256sum | cut -c1-12)
  if [ "$(cat "$root/src/fetched" 2>/dev/null)" != "$patches" ]; then
    rm -rf "${root:?}/src" "${root:?}/build"
    mkdir -p "$root/src" "$root/build"
    (cd "$root/src" && apt-get source -qq qt6-base qt6-multimedia sqlite3 >/dev/null)
    local qtbase
    qtbase=$(find "$root/src" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    for p in packaging/windows/qtbase-*.patch; do patch -s -d "$qtbase" -p1 <"$p"; done
    echo "$patches" >"$root/src/fetched"
  fi
  local src=$root/src
  export ZUNKERA_WINDOWS_ROOTS="$DEPS;$QT_WIN"
  local toolchain=$project/cmake/mingw-w64-x86_64.cmake

  # Debian's repacked qtbase carries no SQLite of its own: a static library
  # from Debian's SQLite source, made into one file by its own build.
  if [ ! -f "$DEPS/lib/libsqlite3.a" ]; then
    local sqlite
    sqlite=$(find "$src" -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
    (mkdir -p "$root/build/sqlite" && cd "$root/build/sqlite" &&
       "$sqlite/configure" --quiet >/dev/null && make -s sqlite3.c >/dev/null)
    x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
      -c "$root/build/sqlite/sqlite3.c" -o "$root/build/sqlite/sqlite3.o"
    cp "$root/build/sqlite/sqlite3.h" "$DEPS/include/"
    x86_64-w64-mingw32-ar rcs "$DEPS/lib/libsqlite3.a" "$root/build/sqlite/sqlite3.o"
  fi

  local qtbase
  qtbase=$(find "$src" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  # Only what the game uses (OpenGL stays: the Windows platform plugin of
  # this version does not build without it): Widgets, Gui, Sql with SQLite, Network (which
  # Multimedia needs), Concurrent (Multimedia's Windows backend), Test (the
  # suite under wine), bundled image and text libraries. No PrintSupport: its
  # Windows engine needs Direct2D's font engine; a page to print goes to PDF
  # through QtGui's own writer.
  cmake -G Ninja -S "$qtbase" -B "$root/build/qtbase" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$QT_WIN" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_pkg_config=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=ON -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=ON -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF \
    -DFEATURE_openssl=OFF -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF \
    -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
    -DSQLite3_INCLUDE_DIR="$DEPS/include" -DSQLite3_LIBRARY="$DEPS/lib/libsqlite3.a" >/dev/null
  cmake --build "$root/build/qtbase" -j"$jobs"
  cmake --install "$root/build/qtbase" >/dev/null

  # Qt Multimedia with its Windows backend. CMake on Linux does not find the
  # media libraries by their Windows names, and some of the backend's
  # includes differ from MinGW's and Qt's headers in case only (Mferror.h,
  # "QUrl.h"): a folder of those names, linked to the real headers.
  local mm w32=/usr/x86_64-w64-mingw32
  mm=$(find "$src" -maxdepth 1 -type d -name 'qt6-multimedia-*' | head -n 1)
  mkdir -p "$root/build/case"
  grep -rhoE '#include [<"][A-Z][A-Za-z_]*\.h[>"]' "$mm/src" | sed -E 's/#include [<"](.*)[>"]/\1/' | sort -u |
    while read -r h; do
      lower=$(echo "$h" | tr 'A-Z' 'a-z')
      for dir in "$w32/include" "$QT_WIN"/include/Qt*; do
        if [ -f "$dir/$lower" ]; then
          ln -sf "$dir/$lower" "$root/build/case/$h"
          break
        fi
      done
    done
  cmake -G Ninja -S "$mm" -B "$root/build/multimedia" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$QT_WIN/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$QT_WIN" \
    -DCMAKE_CXX_FLAGS="-I$root/build/case" \
    -DQt6ShaderTools_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6ShaderTools \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF \
    -DFEATURE_ffmpeg=OFF -DFEATURE_gstreamer=OFF -DFEATURE_spatialaudio=OFF \
    -DWMF_MF_LIBRARY=$w32/lib/libmf.a -DWMF_MFUUID_LIBRARY=$w32/lib/libmfuuid.a \
    -DWMF_MFPLAT_LIBRARY=$w32/lib/libmfplat.a -DWMF_MFCORE_LIBRARY=$w32/lib/libmfcore.a \
    -DWMF_PROPSYS_LIBRARY=$w32/lib/libpropsys.a >/dev/null
  cmake --build "$root/build/multimedia" -j"$jobs"
  cmake --install "$root/build/multimedia" >/dev/null

  echo "$key" >"$root/qt.key"
  echo "Windows Qt $qt_version built in $((SECONDS - start)) s: $QT_WIN"
}

