#pragma once
// The message functions every window uses, and the database error handler. The
// errors they show are widget-free and live in KsErrors, included here for callers.
#include "platform/MessageService.h"
#include "units/KsErrors.h"
#include <QString>

class QObject;
class QWidget;

extern const QString SSavedSuccessfully; // "Your data has been saved successfully."

bool Confirm(const QString& msg);
void ShowInfo(const QString& msg);
void ShowWarning(const QString& msg);
void ShowError(const QString& msg);
// Show the message, then end the action silently (AbortAction).
[[noreturn]] void AbortWithWarning(const QString& msg);
[[noreturn]] void AbortWithError(const QString& msg);
// Returns true when isEmpty is false; otherwise brings the control's page forward,
// focuses it, warns caption + " harus diisi" and ends the action silently.
bool CheckRequired(QWidget* control, const QString& caption, bool isEmpty);

// True when e is a database error (then at most one warning was shown).
bool HandleDBError(QObject* sender, const std::exception& e);
// Shows any error: the silent end of an action shows nothing, a refusal is shown
// as a warning with its text, database errors go to HandleDBError, anything else
// is shown as a warning with its message.
void ShowDBError(QObject* sender, const std::exception& e);
