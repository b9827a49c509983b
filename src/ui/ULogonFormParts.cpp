/*
 * Creates the labels, buttons and rows that the logon dialogs put into their layouts. Each widget
 * is parented to owner and given an object name, so callers can find it by that name.
 */
#include "ui/ULogonFormParts.h"

namespace verrandel::ui {

QLabel* NewLabel(QWidget* owner, const char* name, const QString& text, QWidget* control) {
    auto* label = new QLabel(text, owner);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(control);
    return label;
}

QPushButton* NewButton(QWidget* owner, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* NewRecentRow(QWidget* owner) {
    auto* recent = new QComboBox(owner);
    recent->setObjectName(QStringLiteral("cbbRecentDatabases"));
    // The combo keeps room for at least 24 characters and takes the row's spare width through
    // stretch 1.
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
    auto* help = NewButton(owner, "btnHelp", QStringLiteral("Help"));
    auto* connect = NewButton(owner, "btnConnect", QStringLiteral("Connect"));
    auto* row = new QHBoxLayout;
    // The bold status label takes the spare width, which pushes Help and Connect to the right end
    // of the row.
    row->addWidget(status, 1);
    row->addWidget(help);
    row->addWidget(connect);
    return row;
}

}  // namespace verrandel::ui
