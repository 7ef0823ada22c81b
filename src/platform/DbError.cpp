/*
 * Keeps the message also as UTF-8 bytes, which what() points into.
 */
#include "platform/DbError.h"

namespace db {

DbError::DbError(int code, QString message, QString statement)
    : m_code(code), m_message(std::move(message)), m_statement(std::move(statement)),
      m_what(m_message.toUtf8()) {}

} // namespace db
