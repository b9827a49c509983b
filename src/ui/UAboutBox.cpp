/*
 * Builds the about dialog: a heading with the program name and version, one line on what the
 * program does, a scrolling table of third-party libraries with their licences, and an OK button
 * that accepts the dialog.
 */
#include "ui/UAboutBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/UVersion.h"

namespace verrandel::ui {

QString ProgramVersionText() {
    // The version text is read as Latin-1, so each byte becomes one character without any UTF-8
    // decoding.
    return QStringLiteral("Verrandel ") + QString::fromLatin1(ProgramVersion());
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Verrandel"));
    // The version text is HTML-escaped because this label is given markup and renders it as rich
    // text.
    auto* title = new QLabel(QStringLiteral("<h2>%1</h2>").arg(ProgramVersionText().toHtmlEscaped()), this);
    title->setObjectName(QStringLiteral("lblVersion"));
    auto* purpose = new QLabel(QStringLiteral("Copies data from Oracle into MySQL and MariaDB."), this);
    purpose->setWordWrap(true);
    auto* libraries = new QTextBrowser(this);
    libraries->setObjectName(QStringLiteral("brwLibraries"));
    libraries->setOpenExternalLinks(true);
    // The Qt row shows the runtime version from qVersion(), which can differ from the Qt version
    // the program was built against.
    libraries->setHtml(
        QStringLiteral("<p>Verrandel uses these libraries:</p><table cellpadding='3'>"
                       "<tr><td><b>Qt</b> %1</td><td>GNU LGPL version 3</td></tr>"
                       "<tr><td><b>QScintilla</b></td><td>GNU GPL version 3</td></tr>"
                       "<tr><td><b>MariaDB Connector/C</b></td><td>GNU LGPL version 2.1</td></tr>"
                       "<tr><td><b>libssh</b></td><td>GNU LGPL version 2.1</td></tr>"
                       "<tr><td><b>Nettle</b></td><td>GNU LGPL version 3 or GNU GPL version 2</td></tr>"
                       "<tr><td><b>PCRE2</b></td><td>BSD licence</td></tr>"
                       "<tr><td><b>{fmt}</b></td><td>MIT licence</td></tr>"
                       "<tr><td><b>Oracle Instant Client</b> (loaded when installed, not shipped)</td>"
                       "<td>Oracle Technology Network licence</td></tr>"
                       "</table>")
            .arg(QString::fromLatin1(qVersion())));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(purpose);
    // Stretch factor 1 gives the library list all the extra height when the dialog grows.
    layout->addWidget(libraries, 1);
    layout->addWidget(buttons);
    resize(520, 420);
}

}  // namespace verrandel::ui
