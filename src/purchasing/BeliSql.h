#pragma once
// The purchasing statements kept as .sql resources (src/purchasing/sql), read by
// name ("KunciBeli" reads KunciBeli.sql).
#include <QString>

QString SqlPembelian(const QString& name);
