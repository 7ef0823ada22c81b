#include "forms/FormRows.h"
#include <QGridLayout>
#include <QLabel>

TFormRows::TFormRows(QWidget* Parent, int Margin, int FirstRow)
    : m_parent(Parent), m_grid(new QGridLayout(Parent)), m_row(FirstRow) {
    m_grid->setContentsMargins(Margin, Margin, Margin, Margin);
    m_grid->setColumnStretch(1, 1);
}

QLabel* TFormRows::Add(const QString& Caption, QWidget* Field, const QString& LabelName) {
    auto* label = new QLabel(Caption, m_parent);
    if (!LabelName.isEmpty())
        label->setObjectName(LabelName);
    label->setBuddy(Field);
    m_grid->addWidget(label, m_row, 0);
    m_grid->addWidget(Field, m_row, 1);
    ++m_row;
    return label;
}
