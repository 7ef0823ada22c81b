#pragma once
#include "platform/DbConnection.h"
#include <QMutex>
#include <map>
#include <memory>

namespace db {

// What a station keeps in memory of one session's database, one T per connection:
// made at its first use, forgotten when the session is replaced or closed (another
// session may reach another database) and when the connection goes. The table is
// never destroyed: a connection that outlives the program's statics still forgets
// its copy when it goes.
template <class T> std::shared_ptr<T> SessionCopy(Connection& conn) {
    static auto* mutex = new QMutex;
    static auto* copies = new std::map<const Connection*, std::shared_ptr<T>>;
    QMutexLocker lock(mutex);
    auto& copy = (*copies)[&conn];
    if (!copy) {
        copy = std::make_shared<T>();
        auto forget = [p = &conn] {
            QMutexLocker l(mutex);
            copies->erase(p);
        };
        QObject::connect(&conn, &QObject::destroyed, forget);
        QObject::connect(&conn, &Connection::connectedChanged, forget);
    }
    return copy;
}

} // namespace db
