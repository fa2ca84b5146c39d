/*
 * Loads the sound module once, on the first command, and passes each command to the output it
 * creates; a failed load is logged once and later commands are dropped.
 */
#include "sound/SoundModule.h"

#include "app/Modules.h"

#include <QDebug>

void SoundModule::command(const QString &player, const QString &command, const QString &file)
{
    if (!m_tried) {
        m_tried = true;
        QString error;
        if (auto *create = Modules::entry<decltype(zunkeraSoundOutput)>(QStringLiteral("sound"),
                                                                        "zunkeraSoundOutput", &error))
            m_output.reset(create());
        else
            qWarning().noquote() << "No sound:" << error;
    }
    if (m_output)
        m_output->command(player, command, file);
}
