/*
 * Builds the about box in two stages and fades it out on closing. The constructor lays out empty
 * widgets on the inherited panel, and FormCreate then fills them with the title, icon and text.
 * FormClose holds its caller until the fade has run and counts the steps that FadeSteps reports.
 */
#include "app/AboutUnit.h"
#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Qt itself falls back to the executable's name when no application name was set, so the literal
// covers just an empty result.
QString appTitle() {
    const QString t = QCoreApplication::applicationName();
    return t.isEmpty() ? QStringLiteral("Primatoko") : t;
}
} // namespace

TfrmAbout::TfrmAbout(QWidget* parent, QObject* owner) : TfrmDialog(parent, owner) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Tentang Program"));

    auto* l = new QVBoxLayout(pnlData);
    auto* head = new QHBoxLayout;
    imgAppIcon = new QLabel(pnlData);
    imgAppIcon->setObjectName(QStringLiteral("imgAppIcon"));
    imgAppIcon->setFixedSize(48, 48);
    lblAppName = new QLabel(pnlData);
    lblAppName->setObjectName(QStringLiteral("lblAppName"));
    QFont f = lblAppName->font();
    f.setPointSize(14);
    f.setBold(true);
    lblAppName->setFont(f);
    head->addWidget(imgAppIcon);
    head->addWidget(lblAppName, 1);
    l->addLayout(head);

    mmoText = new QPlainTextEdit(pnlData);
    mmoText->setObjectName(QStringLiteral("mmoText"));
    mmoText->setReadOnly(true);
    l->addWidget(mmoText, 1);

    btnBatal->hide();
}

void TfrmAbout::FormCreate() {
    TfrmDialog::FormCreate();
    const QString title = appTitle();
    lblAppName->setText(title);
    imgAppIcon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    mmoText->setPlainText(
        QStringLiteral("Software ") + title + QStringLiteral(" versi ") + QStringLiteral("3.0.0") +
        QStringLiteral(" build ") + QStringLiteral("2") + QStringLiteral(" ini digunakan untuk membantu ") +
        QStringLiteral("\npengelolaan toko ritel: penjualan di kasir, pembelian, stok barang dan keuangan.\n"
                       "Cocok untuk minimarket, toko kelontong, toko bangunan, apotek, toko pakaian, "
                       "toko elektronik dan usaha dagang sejenis."));
}

void TfrmAbout::FormClose() {
    TfrmDialog::FormClose();
    // Fade out: 255 down to 0 by 5 every 15 ms, the window kept painted meanwhile.
    m_fadeSteps = 0;
    // Takes 255 / 5 = 51 passes, roughly 765 ms in all; the last one brings alpha from 5 to 0, so
    // the opacity ends at exactly 0.0.
    for (int alpha = 255; alpha > 0;) {
        alpha -= 5;
        setWindowOpacity(alpha / 255.0);
        ++m_fadeSteps;
        QEventLoop wait;
        QTimer::singleShot(15, &wait, &QEventLoop::quit);
        // A nested loop instead of a sleep lets paint and timer events through; user input stays
        // queued while it runs.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void ShowAbout() {
    auto* f = TfrmBase::Create<TfrmAbout>(nullptr, qApp);
    f->ShowModal();
}
