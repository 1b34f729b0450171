#include "app/widgets/AboutBox.h"

#include "app/ProductInfo.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace quillet::app {

namespace {
QLabel* makeLabel(QWidget* parent, const char* objectName, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}
} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Quillet"));
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgProgramIcon"));
    icon->setPixmap(QIcon(QStringLiteral(":/quillet/quillet.png")).pixmap(48, 48));

    auto* product = makeLabel(this, "lblProductName", product::name.toString());
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    auto* version =
        makeLabel(this, "lblVersion", QStringLiteral("Version %1").arg(product::version()));
    auto* notice = makeLabel(this, "lblNotice", product::notice.toString());
    auto* contact = makeLabel(
        this, "lblContact",
        QStringLiteral("%1\n%2").arg(product::mainSite.toString(), product::contact.toString()));
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(product, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(notice, 2, 1);
    layout->addWidget(contact, 3, 1);
    layout->addWidget(buttons, 4, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace quillet::app
