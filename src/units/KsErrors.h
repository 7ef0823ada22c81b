#pragma once
// The errors the program throws for its own rules, and the text of any error.
// Widget-free: writers throw these; the windows show them (KsMessages).
#include "platform/DbError.h"
#include <QString>
#include <stdexcept>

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

[[noreturn]] void RaiseError(const QString& msg);
// Throws EKsRefusal carrying msg.
[[noreturn]] void RaiseRefusal(const QString& msg);

// The text of any exception (EKsError, DbError or another std::exception).
QString ErrorText(const std::exception& e);

// What a lost session tells the user: the program connects again and the next try
// can go through.
extern const QString SDatabaseTerputus; // "Database terputus, sedang mencoba koneksi ulang"
// The user's words for any exception: a database error by its native code (the
// server's own text only after words that say what happened, a lost session as
// SDatabaseTerputus), any other error its text. The one wording of the message
// boxes (HandleDBError) and of the per-document lines a bulk run collects.
QString UserErrorText(const std::exception& e);
