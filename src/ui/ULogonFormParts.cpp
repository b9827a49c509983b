#include "ui/ULogonFormParts.h"

namespace verrandel::ui {

QLabel* NewLabel(QWidget* owner, const char* name, const QString& text, QWidget* control) {
    auto* label = new QLabel(text, owner);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(control);
    return label;
}

QHBoxLayout* NewRecentRow(QWidget* owner) {
    auto* recent = new QComboBox(owner);
    recent->setObjectName(QStringLiteral("cbbRecentDatabases"));
    recent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    recent->setMinimumContentsLength(24);
    auto* row = new QHBoxLayout;
    row->addWidget(NewLabel(owner, "lblRecentDatabases", QStringLiteral("Recent Databases"), recent));
    row->addWidget(recent, 1);
    return row;
}

QHBoxLayout* NewConnectRow(QWidget* owner) {
    auto* status = new QLabel(owner);
    status->setObjectName(QStringLiteral("lblConnect"));
    QFont font = status->font();
    font.setBold(true);
    status->setFont(font);
    auto* help = new QPushButton(QStringLiteral("Help"), owner);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setAutoDefault(false);
    auto* connect = new QPushButton(QStringLiteral("Connect"), owner);
    connect->setObjectName(QStringLiteral("btnConnect"));
    connect->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(status, 1);
    row->addWidget(help);
    row->addWidget(connect);
    return row;
}

}  // namespace verrandel::ui
