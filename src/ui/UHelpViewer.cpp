/*
 * Shows HTML help pages from the program's help folder in a single top-level window. HelpWindow
 * builds the window, with Back, Contents and Close buttons around a text browser, on first need.
 * It keeps the window and its browser in two guarded globals. ShowHelpTopic checks that the page
 * file exists, then loads it into that browser and brings the window forward.
 */
#include "ui/UHelpViewer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/UFolders.h"
#include "ui/UGuiErrors.h"

namespace verrandel::ui {
namespace {

// QPointers become null once the closed window deletes itself, so the next request builds a new
// one.
QPointer<QDialog> GHelpWindow;
QPointer<QTextBrowser> GHelpBrowser;

QDialog* HelpWindow() {
    if (GHelpWindow) {
        return GHelpWindow;
    }
    // No parent and Qt::Window make it an independent top-level window.
    auto* window = new QDialog(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("HelpViewer"));
    window->setWindowTitle(QStringLiteral("Verrandel Help"));
    // Closing deletes the window and its browser.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_QuitOnClose, false);  // an open help window does not keep the program running
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("brwHelp"));
    browser->setOpenExternalLinks(true);
    // Relative links in the pages resolve against the help folder.
    browser->setSearchPaths({HelpFolder()});
    auto* back = new QPushButton(QStringLiteral("Back"), window);
    back->setObjectName(QStringLiteral("btnBack"));
    auto* home = new QPushButton(QStringLiteral("Contents"), window);
    home->setObjectName(QStringLiteral("btnContents"));
    auto* close = new QPushButton(QStringLiteral("Close"), window);
    close->setObjectName(QStringLiteral("btnClose"));
    QObject::connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    // Back is enabled exactly while the browser has history to go back to.
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    back->setEnabled(false);
    // Contents always loads index.html from the help folder.
    QObject::connect(home, &QPushButton::clicked, browser, [browser]() {
        browser->setSource(QUrl::fromLocalFile(QDir(HelpFolder()).filePath(QStringLiteral("index.html"))));
    });
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(home);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(buttons);
    layout->addWidget(browser, 1);
    window->resize(820, 600);
    // Both globals are set together, so GHelpBrowser is valid whenever GHelpWindow is.
    GHelpWindow = window;
    GHelpBrowser = browser;
    return window;
}

}  // namespace

QString HelpFolder() {
    const auto folder = HelpFolderFor(QApplication::applicationDirPath().toStdString());
    return QString::fromStdString(folder.string());
}

void ShowHelpTopic(QWidget* parent, const std::string& topic) {
    const QString page = QDir(HelpFolder()).filePath(QString::fromStdString(topic));
    // A missing page is reported before any window is created.
    if (!QFileInfo(page).isFile()) {
        ShowError(parent, "The help page \"" + page.toStdString() + "\" was not found.");
        return;
    }
    QDialog* window = HelpWindow();
    // HelpWindow has just set GHelpBrowser, so it is not null here.
    GHelpBrowser->setSource(QUrl::fromLocalFile(page));
    window->show();
    window->raise();
    window->activateWindow();
}

// Null before the first topic is shown and again after the window is closed.
QTextBrowser* HelpBrowser() {
    return GHelpBrowser;
}

}  // namespace verrandel::ui
