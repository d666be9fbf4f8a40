#include "platform/gui/GuardedApplication.h"

#include "platform/gui/Dialogs.h"
#include "platform/Errors.h"

#include <new>

void ReportCurrentException()
{
    try {
        throw;
    } catch (const LorvanError& e) {
        Dialogs::ReportError(e.what());
    } catch (const std::bad_alloc&) {
        Dialogs::ReportError("Out of memory");
    } catch (const std::exception& e) {
        Dialogs::ReportError(e.what());
    } catch (...) {
        Dialogs::ReportError("Unknown error");
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}
