// The options dialog and the About box, opened from the main window's menu.
#include "Unit1.h"

void TForm1::mnuSettingClick() { DoSetting(); }

void TForm1::DoSetting() {}

void TForm1::mnuVerClick() {}
