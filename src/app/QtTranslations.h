#pragma once

class QLocale;

// Qt's own texts (file dialogs, standard buttons, the replace question) in the
// player's language, from the translations installed with Qt. Without them,
// or for a language they do not have, Qt's texts stay in English. Returns
// whether a translation was installed. After the application is made.
bool installQtTranslations(const QLocale &locale);
