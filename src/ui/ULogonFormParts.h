#pragma once
// Building blocks shared by the logon dialogs' layouts.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace verrandel::ui {

// The "Recent Databases" row: label and cbbRecentDatabases.
QHBoxLayout* NewRecentRow(QWidget* owner);
// The bottom row: lblConnect (status), btnHelp, btnConnect.
QHBoxLayout* NewConnectRow(QWidget* owner);
// A push button named name that Return does not press (Return connects the page).
QPushButton* NewButton(QWidget* owner, const char* name, const QString& caption);
// A label named name with text, buddy of control.
QLabel* NewLabel(QWidget* owner, const char* name, const QString& text, QWidget* control);

}  // namespace verrandel::ui
