// The window for keyboard and screen-reader users: every control is named
// for assistive technology, each field is tied to its caption, and Enter in
// a sign-on field signs on.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "WindowFixture.h"

using testing_support::WindowFixture;

namespace {

class AccessibilityTest : public ::testing::Test, protected WindowFixture {
protected:
    // The window's accessible child for a control.
    QAccessibleInterface* Child(QObject* control)
    {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Window.get());
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            if (child && child->object() == control)
                return child;
        }
        return nullptr;
    }

    static void PressEnter(QWidget* field)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &release);
    }
};

TEST_F(AccessibilityTest, EveryControlHasANameAndARole)
{
    auto& w = *Window;
    const struct {
        const char* What;
        QWidget* Control;
        QString Name;
        QAccessible::Role Role;
        QLabel* Caption; // the label that names it, if any
    } cases[] = {
        {"txtSN", w.txtSN, "Screen Name", QAccessible::EditableText, w.lblMisc[0]},
        {"txtPW", w.txtPW, "Password", QAccessible::EditableText, w.lblMisc[2]},
        {"cmdSignOn", w.cmdSignOn, "Sign on", QAccessible::Button, nullptr},
        {"cmdSignOff", w.cmdSignOff, "Sign off", QAccessible::Button, nullptr},
        {"txtAuto", w.txtAuto, "Response Message", QAccessible::EditableText, w.lblMisc[5]},
        {"cmdAway", w.cmdAway, "Away On?", QAccessible::Button, nullptr},
        {"cmdCredits", w.cmdCredits, "Credits", QAccessible::Button, nullptr},
        {"cmbServers", w.cmbServers, "Server", QAccessible::ComboBox, w.lblMisc[1]},
        {"txtPort", w.txtPort, "Port", QAccessible::EditableText, w.lblMisc[3]},
        {"txtIncomingIMs", w.txtIncomingIMs, "Incoming IMs", QAccessible::EditableText, w.lblMisc[4]},
        {"lblMisc(0)", w.lblMisc[0], "Screen Name", QAccessible::StaticText, nullptr},
        {"lblMisc(4)", w.lblMisc[4], "Incoming IMs", QAccessible::StaticText, nullptr},
        {"lblErrors", w.lblErrors, "Offline.", QAccessible::StaticText, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        QAccessibleInterface* child = Child(c.Control);
        ASSERT_NE(child, nullptr);
        // On Linux, Qt reports an editable combo box's text as its name and
        // leaves naming it to the label relation checked below.
        EXPECT_EQ(c.Role == QAccessible::ComboBox ? c.Control->accessibleName() : child->text(QAccessible::Name),
                  c.Name);
        EXPECT_EQ(child->role(), c.Role);
        if (!c.Caption)
            continue;
        EXPECT_EQ(c.Caption->buddy(), c.Control);
        // Assistive technology finds the caption as the field's label.
        bool labelled = false;
        for (const auto& [other, relation] : child->relations(QAccessible::Label))
            labelled = labelled || other->object() == c.Caption;
        EXPECT_TRUE(labelled);
    }
    EXPECT_EQ(Child(w.lblErrors)->text(QAccessible::Description), QStringLiteral("Connection status"));
    EXPECT_EQ(Child(w.lblTyping)->text(QAccessible::Description), QStringLiteral("Who is typing"));

    // Nothing a user can reach is left without a name.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Window.get());
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        if (child->role() == QAccessible::StaticText)
            continue; // a label's name is its text, which may be empty for now
        EXPECT_FALSE(child->text(QAccessible::Name).isEmpty()) << child->object()->metaObject()->className();
    }
}

TEST_F(AccessibilityTest, EnterInASignOnFieldSignsOn)
{
    const std::map<std::string, std::function<QWidget*(echowell::frmEchowell&)>> fields = {
        {"screen name", [](echowell::frmEchowell& w) { return w.txtSN; }},
        {"password", [](echowell::frmEchowell& w) { return w.txtPW; }},
        {"server", [](echowell::frmEchowell& w) { return w.cmbServers->lineEdit(); }},
        {"port", [](echowell::frmEchowell& w) { return w.txtPort; }},
    };
    for (const auto& [what, field] : fields) {
        SCOPED_TRACE(what);
        WindowFixture f;
        f.Window->txtSN->setText(QStringLiteral("Test Alice"));
        f.Window->txtPW->setText(QStringLiteral("password"));
        PressEnter(field(*f.Window));
        ASSERT_EQ(f.Sock->Connects.size(), 1u);
        EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("Signing on..."));
        EXPECT_FALSE(f.Window->cmdSignOn->isEnabled());

        // While Sign on cannot be pressed, Enter does not press it either.
        PressEnter(field(*f.Window));
        EXPECT_EQ(f.Sock->Connects.size(), 1u);
        EXPECT_TRUE(f.Dialogs.Boxes.empty());
    }
}

TEST_F(AccessibilityTest, EnterInTheReplyBoxIsANewLine)
{
    Window->txtSN->setText(QStringLiteral("Test Alice"));
    Window->txtPW->setText(QStringLiteral("password"));
    Window->txtAuto->setPlainText(QStringLiteral("line"));
    Window->txtAuto->moveCursor(QTextCursor::End);
    PressEnter(Window->txtAuto);
    EXPECT_TRUE(Sock->Connects.empty());
    EXPECT_EQ(Window->txtAuto->toPlainText(), QStringLiteral("line\n"));
}

} // namespace
