#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace quorvane {

namespace {

class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QComboBox*>(widget());
        if (t == QAccessible::Name) return box->accessibleName();
        if (t == QAccessible::Value) return box->isEditable() ? box->lineEdit()->text() : box->currentText();
        return QAccessibleWidget::text(t);
    }
};

// Called for each class of an object from the most derived: the class name
// of NamedComboBox comes before the QComboBox that Qt's own factory knows.
QAccessibleInterface* NamedComboBoxes(const QString& key, QObject* object) {
    auto* box = qobject_cast<NamedComboBox*>(object);
    if (key != QLatin1String(NamedComboBox::staticMetaObject.className()) || !box) return nullptr;
    return new NamedComboBoxAccessible(box);
}

}  // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(NamedComboBoxes);
}

}  // namespace quorvane
