#pragma once

// Loads Qt's own Chinese texts (qtbase_zh_CN) into the application, whatever
// the user's locale, so that the standard buttons of the boxes read 确定 in an
// interface that is Chinese throughout. Call once a QApplication exists.
// False when the translation is not installed; the texts stay Qt's English.
bool LoadQtChineseTexts();
