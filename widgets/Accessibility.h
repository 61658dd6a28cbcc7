#pragma once

#include <QComboBox>

namespace quorvane {

// A combo box that a screen reader knows by its accessible name, its text
// being its value. (Qt on Linux names a combo box by its current text and
// leaves the label to a relation: the level box was announced as "95".)
class NamedComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
};

// Makes NamedComboBox read as above; once, after the application is made.
void InstallAccessibility();

}  // namespace quorvane
