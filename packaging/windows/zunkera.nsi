; The Windows setup program: installs for the player alone, without
; administrator rights (school accounts have none), into the local programs
; folder. Made by packaging/windows/installer.sh, which defines:
;   VERSION (1.0), VERSION4 (1.0.0.0),
;   LICENCE (the licence text, UTF-8 with a byte-order mark, CRLF),
;   INSTALL (the SetOutPath and File lines for every file to install),
;   UNINSTALL (the Delete and RMDir lines for every installed file), OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
; Installed files are dated at installation, so that the setup program holds no
; time of the build: two builds of one commit give the same bytes.
SetDateSave off

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zunkera"

!include "MUI2.nsh"
!include "FileFunc.nsh"

Name "Zunkera"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zunkera"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Zunkera ${VERSION}"

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Zunkera ${VERSION} をこのコンピューターのあなたのアカウントにインストールします。管理者の権限はいりません。$\r$\n$\r$\n成績の記録（Wmiss.rtf）と設定は、あなたのフォルダー（%LOCALAPPDATA%\Zunkera）に残ります。$\r$\n$\r$\n[次へ] を押して続けてください。"
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_BUTTON "次へ(&N) >"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Zunkera は GNU 一般公衆利用許諾書（GPL）第3版またはそれ以降のもとで配布される自由ソフトウェアです。使うだけなら同意はいりません。"
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\zunkera.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Zunkera を起動する"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "Zunkera をアンインストールします。成績の記録（Wmiss.rtf）と設定は消さずに残します。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "Zunkera"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "Zunkera セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "GNU General Public License 3 or later"

Section
    !include "${INSTALL}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; Started from the installed folder; the program itself moves into the
    ; player's folder.
    CreateShortcut "$SMPROGRAMS\Zunkera.lnk" "$INSTDIR\zunkera.exe"
    CreateShortcut "$DESKTOP\Zunkera.lnk" "$INSTDIR\zunkera.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zunkera"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Zunkera developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zunkera.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what was installed: the folder may have been chosen beside other
; files, and the player's folder with the log and the settings are not here.
Section "Uninstall"
    Delete "$SMPROGRAMS\Zunkera.lnk"
    Delete "$DESKTOP\Zunkera.lnk"
    !include "${UNINSTALL}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
