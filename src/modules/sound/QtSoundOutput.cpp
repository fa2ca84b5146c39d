/*
 * Keeps one QSoundEffect for each player name, made on "open" and driven by case-insensitive
 * verbs. Commands for a player that was never opened do nothing. The exported C function hands a
 * new instance to whoever loads the module.
 */
#include "QtSoundOutput.h"

#include "sound/SoundModule.h"

#include <QSoundEffect>
#include <QUrl>

QtSoundOutput::QtSoundOutput() = default;

QtSoundOutput::~QtSoundOutput()
{
    qDeleteAll(m_effects);
}

void QtSoundOutput::command(const QString &player, const QString &command, const QString &file)
{
    const QString verb = command.toLower();
    if (verb == QLatin1String("open")) {
        // A reference into the hash: a new player gets a null slot that is filled here, so a
        // second open only changes the source.
        QSoundEffect *&effect = m_effects[player];
        if (!effect)
            effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(file));
        return;
    }
    QSoundEffect *effect = m_effects.value(player);
    if (!effect)
        return;
    if (verb == QLatin1String("play")) {
        // A sound effect always starts from the beginning, so "prev" needs no seek.
        effect->stop();
        effect->play();
    } else if (verb == QLatin1String("stop")) {
        effect->stop();
    } else if (verb == QLatin1String("close")) {
        // Taken out of the hash before deletion, so no dangling pointer stays behind.
        m_effects.remove(player);
        effect->stop();
        delete effect;
    }
}

extern "C" Q_DECL_EXPORT SoundOutput *zunkeraSoundOutput()
{
    return new QtSoundOutput;
}
