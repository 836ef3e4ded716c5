// The page has no signals: nothing ever asks the module to leave but the page's own keys.
#include "platform/keyboard.h"

void CatchTerminate() {}
void ReleaseTerminate() {}
bool TakeTerminateNote() { return false; }
