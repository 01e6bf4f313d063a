#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vcl;

namespace {

std::vector<std::string> gLog;

class TLogged : public TComponent {
public:
    TLogged(TComponent *owner, std::string name) : TComponent(owner), FLabel(std::move(name)) {}
    ~TLogged() override
    {
        const bool ownerDestroying = Owner() && Owner()->ComponentState().Contains(csDestroying);
        gLog.push_back("free " + FLabel + (ComponentState().Contains(csDestroying) ? " destroying" : "")
                       + (ownerDestroying ? "" : ""));
    }
    void Loaded() override
    {
        gLog.push_back("loaded " + FLabel + (ComponentState().Contains(csLoading) ? " while-loading" : ""));
        TComponent::Loaded();
    }
    TLogged *Peer = nullptr;

protected:
    void Notification(TComponent *c, TOperation op) override
    {
        TComponent::Notification(c, op);
        if (op == TOperation::opRemove && c == Peer) {
            gLog.push_back(FLabel + " lost peer");
            Peer = nullptr;
        }
    }

private:
    std::string FLabel;
};

} // namespace

TEST(ComponentModel, OwnerFreesOwnedInReverseOrderAndTheySeeItDestroying)
{
    gLog.clear();
    auto *root = new TLogged(nullptr, "root");
    new TLogged(root, "a");
    auto *b = new TLogged(root, "b");
    new TLogged(b, "b1");
    new TLogged(root, "c");
    root->Free();
    // Each destructor body runs before its owned components go, as in the toolkit.
    const std::vector<std::string> expected = {
        "free root destroying", "free c destroying",
        "free b destroying", "free b1 destroying",
        "free a destroying"};
    EXPECT_EQ(gLog, expected);
}

TEST(ComponentModel, FreeingOneComponentRemovesItFromItsOwner)
{
    TComponent root(nullptr);
    auto *a = new TComponent(&root);
    auto *b = new TComponent(&root);
    delete a;
    ASSERT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.Components(0), b);
}

TEST(ComponentModel, LoadedRunsAfterTheScopeInCreationOrder)
{
    gLog.clear();
    TLogged root(nullptr, "root");
    {
        TLoadingScope scope(&root);
        auto *a = new TLogged(&root, "a");
        new TLogged(a, "a1");
        new TLogged(&root, "b");
        EXPECT_TRUE(a->ComponentState().Contains(csLoading));
        EXPECT_TRUE(gLog.empty());
    }
    const std::vector<std::string> expected = {"loaded a while-loading", "loaded a1 while-loading",
                                               "loaded b while-loading", "loaded root while-loading"};
    EXPECT_EQ(gLog, expected);
    auto *late = new TLogged(&root, "late");
    EXPECT_FALSE(late->ComponentState().Contains(csLoading));
}

TEST(ComponentModel, SiblingsAndFreeNotifiedComponentsHearOfARemoval)
{
    gLog.clear();
    TLogged form(nullptr, "form");
    auto *player = new TLogged(&form, "player");
    auto *bar = new TLogged(&form, "bar");
    bar->Peer = player;
    delete player;
    EXPECT_EQ(bar->Peer, nullptr);

    TLogged otherForm(nullptr, "other");
    auto *remote = new TLogged(&otherForm, "remote");
    bar->Peer = remote;
    bar->FreeNotification(remote);
    delete remote;
    EXPECT_EQ(bar->Peer, nullptr);
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "bar lost peer"), gLog.end());
}

TEST(ComponentModel, FreeNotificationIsDroppedWhenTheListenerGoesFirst)
{
    TComponent a(nullptr), b(nullptr);
    auto *listener = new TLogged(&a, "listener");
    auto *target = new TLogged(&b, "target");
    listener->FreeNotification(target);
    delete listener;
    delete target; // must not call back into the freed listener
    SUCCEED();
}

TEST(ComponentModel, DesigningFlagPassesToOwnedComponents)
{
    TComponent root(nullptr);
    root.SetDesigning(true);
    auto *a = new TComponent(&root);
    EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
}

TEST(AnsiText, RoundTripsWindows1252AndReplacesTheRest)
{
    const QString text = QString::fromUtf8("caf\u00e9 \u20ac \u2122 \u0416 \U0001F600");
    const QByteArray ansi = ToAnsi(text);
    EXPECT_EQ(ansi, QByteArray("caf\xe9 \x80 \x99 ? ?"));
    EXPECT_EQ(FromAnsi(QByteArray("caf\xe9 \x80 \x99")), QString::fromUtf8("caf\u00e9 \u20ac \u2122"));
}

TEST(StrToInt, ParsesDecimalAndHexAndRaisesTheConversionError)
{
    EXPECT_EQ(StrToInt(" 42 "), 42);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("0x1f"), 31);
    try {
        StrToInt("12a");
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
    }
}
