/*
 * Fills a grid from the top down, with m_row as the cursor its methods share: Caption writes into
 * the current row without moving on, and both Add overloads and AddWide step down once their
 * widgets are in place.
 */
#include "forms/FormRows.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <utility>

TFormRows::TFormRows(QWidget* Parent, int Margin, int FirstRow)
    : m_parent(Parent), m_grid(new QGridLayout(Parent)), m_row(FirstRow) {
    if (Margin != StyleMargin)
        m_grid->setContentsMargins(Margin, Margin, Margin, Margin);
    m_grid->setColumnStretch(1, 1);
}

QLabel* TFormRows::Caption(const QString& Text, QWidget* Buddy, const QString& Name) {
    auto* label = new QLabel(Text, m_parent);
    if (!Name.isEmpty())
        label->setObjectName(Name);
    label->setBuddy(Buddy);
    m_grid->addWidget(label, m_row, 0);
    return label;
}

QLabel* TFormRows::Add(const QString& Caption, QWidget* Field, const QString& LabelName, int Span) {
    QLabel* label = this->Caption(Caption, Field, LabelName);
    m_grid->addWidget(Field, m_row, 1, 1, Span);
    ++m_row;
    return label;
}

QLabel* TFormRows::Add(const QString& Caption, std::initializer_list<QWidget*> Fields,
                       const QString& LabelName) {
    // Fields must hold at least one widget, since the first is read unchecked as the buddy.
    QLabel* label = this->Caption(Caption, *Fields.begin(), LabelName);
    auto* row = new QHBoxLayout;
    int stretch = 1;
    for (QWidget* f : Fields)
        row->addWidget(f, std::exchange(stretch, 0));
    m_grid->addLayout(row, m_row, 1);
    ++m_row;
    return label;
}

void TFormRows::AddWide(QWidget* W, int Span) {
    m_grid->addWidget(W, m_row, 0, 1, Span);
    ++m_row;
}
