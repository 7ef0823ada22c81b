#pragma once
// Kills a station's session at a step of a journal posting, as a lost connection
// would: 1 once the store committed the documents' journal numbers, 2 once the
// accounting database committed the journals, 3 once the documents are marked but
// the store has not committed. The posting's own statements tell where it stands;
// the session is killed from another connection just before the next one is sent.
#include "platform/DbConnection.h"
#include <QRegularExpression>

namespace testsupport {

class KillDuringPosting {
public:
    KillDuringPosting(db::Connection& killer, unsigned long victim, int step) {
        db::Connection::setStatementObserver(
            [this, &killer, victim, step, stage = 0](const QString& sql) mutable {
                if (m_fired)
                    return;
                static const QRegularExpression mark(QStringLiteral("^UPDATE `\\w+` SET `\\w+` = 1 WHERE "));
                bool kill = false;
                switch (step) {
                case 1: // after the commit (and its autocommit) that follows the numbers' update
                    if (stage == 0 && sql.contains(QLatin1String("`nojurnal` = CASE")))
                        stage = 1;
                    else if (stage == 1 && sql == QLatin1String("COMMIT"))
                        stage = 2;
                    else if (stage == 2 && sql == QLatin1String("SET autocommit=1"))
                        stage = 3;
                    else if (stage == 3)
                        kill = true;
                    break;
                case 2: // before the documents are marked
                    kill = mark.match(sql).hasMatch();
                    break;
                default: // marked, before the store's commit
                    if (stage == 0 && mark.match(sql).hasMatch())
                        stage = 1;
                    else if (stage == 1 && sql == QLatin1String("COMMIT"))
                        kill = true;
                }
                if (kill) {
                    m_fired = true;
                    killer.execute(QStringLiteral("KILL %1").arg(victim));
                }
            });
    }
    ~KillDuringPosting() { db::Connection::setStatementObserver({}); }
    KillDuringPosting(const KillDuringPosting&) = delete;
    KillDuringPosting& operator=(const KillDuringPosting&) = delete;
    // Whether the posting reached the step.
    bool fired() const { return m_fired; }

private:
    bool m_fired = false;
};

} // namespace testsupport
