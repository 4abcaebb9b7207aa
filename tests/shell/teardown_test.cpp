// The root goes down pages first: a page may still read providers while it is destroyed.
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

using shell_test::ShellTest;

/// A provider value that notes when the container lets go of it.
struct Probe {
    Probe(std::string name, std::vector<std::string>& order) : name(std::move(name)), order(order) {}
    ~Probe() { order.push_back("providers gone"); }
    std::string name;
    std::vector<std::string>& order;
};

const ui::Provider<std::shared_ptr<Probe>> probeProvider([](ui::Ref&) -> std::shared_ptr<Probe> {
    return nullptr;
});

/// A page that reads a provider on its way out, as pages do when they hand back what they hold.
class ReadingPage : public QWidget {
public:
    ReadingPage(ui::ProviderContainer& container, std::vector<std::string>& order)
        : container_(container), order_(order) {}
    ~ReadingPage() override {
        const std::shared_ptr<Probe>& probe = container_.read(probeProvider);
        order_.push_back("page read " + (probe ? probe->name : std::string("nothing")));
    }

private:
    ui::ProviderContainer& container_;
    std::vector<std::string>& order_;
};

TEST_F(ShellTest, destroysItsPagesWhileTheirProvidersAreStillThere) {
    std::vector<std::string> order;
    start(app::SignInState::signedOut(), QStringLiteral("en_US"),
          {app::gateStateProvider.overrideWithValue(gate), app::zoneLinkProvider.overrideWithValue(zone),
           probeProvider.overrideWithValue(std::make_shared<Probe>("probe", order))});
    navigator().push({.kind = ui::RouteKind::page, .name = QStringLiteral("reading")},
                     new ReadingPage(root->container(), order));
    shell_test::pump();
    ASSERT_TRUE(order.empty());

    root.reset();
    EXPECT_EQ(order, (std::vector<std::string>{"page read probe", "providers gone"}));
}

}  // namespace
