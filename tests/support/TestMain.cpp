// main() of every test program: a real Qt application (offscreen in ctest) so that
// windows, timers and the event loop behave as in the program.
#include "platform/Application.h"
#include "platform/Decimal.h"
#include "units/KsFunctions.h"
#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const TSqlLiteral& l, std::ostream* os) {
    *os << "TSqlLiteral(" << l.text().toStdString() << ")";
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Primatoko"));
    Decimal::registerMetaType();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
