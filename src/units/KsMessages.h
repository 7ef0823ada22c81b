#pragma once
// The message functions every window uses, and the database error handler.
#include "platform/DbError.h"
#include "platform/MessageService.h"
#include <QString>
#include <stdexcept>

class QObject;
class QWidget;

// The error RaiseError throws: an ordinary (non-database) error with a message.
class EKsError : public std::runtime_error {
public:
    explicit EKsError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A rule refusing a write: what functions that save, post or number throw when the
// data does not allow the change ("Barang sudah digunakan di penjualan tidak dapat
// di unposting", a document another station changed first). They never show a box
// while their transaction holds row locks; the window rolls back, then shows the
// text through ShowDBError as a warning.
class EKsRefusal : public EKsError {
public:
    using EKsError::EKsError;
};

extern const QString SSavedSuccessfully; // "Your data has been saved successfully."

bool Confirm(const QString& msg);
void ShowInfo(const QString& msg);
void ShowWarning(const QString& msg);
void ShowError(const QString& msg);
// Show the message, then end the action silently (AbortAction).
[[noreturn]] void AbortWithWarning(const QString& msg);
[[noreturn]] void AbortWithError(const QString& msg);
[[noreturn]] void RaiseError(const QString& msg);
// Throws EKsRefusal carrying msg.
[[noreturn]] void RaiseRefusal(const QString& msg);
// Returns true when isEmpty is false; otherwise brings the control's page forward,
// focuses it, warns caption + " harus diisi" and ends the action silently.
bool CheckRequired(QWidget* control, const QString& caption, bool isEmpty);

// True when e is a database error (then at most one warning was shown).
bool HandleDBError(QObject* sender, const std::exception& e);
// Shows any error: the silent end of an action shows nothing, a refusal is shown
// as a warning with its text, database errors go to HandleDBError, anything else
// is shown as a warning with its message.
void ShowDBError(QObject* sender, const std::exception& e);
// The text of any exception (EKsError, DbError or another std::exception).
QString ErrorText(const std::exception& e);
