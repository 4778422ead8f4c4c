// Remembered component lookups: after every change to an object's components, getComponent
// gives the answer a search through the components gives, for found and not-found types alike.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60.0;

struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
// Each N makes a separate component type, which gives a test as many distinct types to look up as
// it needs.
template <int N>
struct Kind : Component {};

// Asks for every type the tests use, so that each answer is remembered before the next change.
void askForEverything(const GameObject& o) {
    (void)o.getComponent<Base>();
    (void)o.getComponent<Derived>();
    (void)o.getComponent<Other>();
    (void)o.getComponent<Component>();
}

// Compares the remembered answer with a fresh search for the same type. It runs after a change, so
// an answer kept from before that change shows up as a difference. The const-qualified type is
// asked for first, before the plain one has had a chance to refresh anything.
void expectLookupsMatchASearch(const GameObject& o, const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(o.getComponent<const Other>(), o.searchComponent<const Other>());
    EXPECT_EQ(o.getComponent<Base>(), o.searchComponent<Base>());
    EXPECT_EQ(o.getComponent<Derived>(), o.searchComponent<Derived>());
    EXPECT_EQ(o.getComponent<Other>(), o.searchComponent<Other>());
    EXPECT_EQ(o.getComponent<Component>(), o.searchComponent<Component>());
}

// Runs a change inside a frame, as game code does.
struct DuringUpdate : Component {
    std::function<void()> change;
    // The callback is taken out of the member before it runs, so it runs in one frame only and
    // later frames do nothing. The taken-out function lives until the call returns.
    void update() override {
        if (change) std::exchange(change, nullptr)();
    }
};

// One row of the parameterized test: a change to make, and which types must be found afterwards.
// The flags are needed because comparing with a search alone would also pass if both came back
// wrong in the same way.
struct LookupChange {
    const char* name;
    // Changes the object's components; may step the engine.
    std::function<void(Engine&, GameObject&, DuringUpdate&)> apply;
    bool hasBase, hasDerived, hasOther;
};
// GoogleTest finds this by overload lookup and prints the name for a failing row in place of the
// raw bytes of the struct.
void PrintTo(const LookupChange& c, std::ostream* os) { *os << c.name; }

class ComponentLookups : public ::testing::TestWithParam<LookupChange> {};

TEST_P(ComponentLookups, AnswerAsASearchDoesAfterEachChange) {
    const LookupChange& c = GetParam();
    Engine e(kStep);
    GameObject& object = createObject("o");
    DuringUpdate& frame = createObject("frame").addComponent<DuringUpdate>();
    // This step gets the start-up of the new objects out of the way, so the change under test
    // meets a running engine.
    e.step();
    // The object has none of the asked-for types of its own yet, so what is remembered here are
    // mostly misses. A component attached later must replace them.
    askForEverything(object);
    c.apply(e, object, frame);
    expectLookupsMatchASearch(object, c.name);
    EXPECT_EQ(object.getComponent<Base>() != nullptr, c.hasBase);
    EXPECT_EQ(object.getComponent<Derived>() != nullptr, c.hasDerived);
    EXPECT_EQ(object.getComponent<Other>() != nullptr, c.hasOther);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ComponentLookups,
    ::testing::Values(
        LookupChange{"a component attached after its type was asked for and missing",
                     [](Engine&, GameObject& o, DuringUpdate&) { o.addComponent<Other>(); }, false, false, true},
        LookupChange{"a derived component attached: found as its base too",
                     [](Engine&, GameObject& o, DuringUpdate&) { o.addComponent<Derived>(); }, true, true, false},
        LookupChange{"the only one destroyed outside a frame",
                     [](Engine&, GameObject& o, DuringUpdate&) {
                         Other& other = o.addComponent<Other>();
                         // Asking again between attaching and destroying makes the remembered
                         // answer point at the component about to go. Without it, only the earlier
                         // miss would be remembered and the destroy would have nothing to disturb.
                         askForEverything(o);
                         destroy(&other);
                     },
                     false, false, false},
        LookupChange{"the first of two destroyed: the second answers",
                     [](Engine&, GameObject& o, DuringUpdate&) {
                         Base& first = o.addComponent<Base>();
                         // Derived is also a Base, so a lookup of Base has two candidates and
                         // gives the first. Once that one is destroyed, the lookup must move on to
                         // the second and not report a miss; hence both flags are true.
                         o.addComponent<Derived>();
                         askForEverything(o);
                         destroy(&first);
                     },
                     true, true, false},
        LookupChange{"destroyed inside a frame: found until the frame ends, then not",
                     [](Engine& e, GameObject& o, DuringUpdate& frame) {
                         Derived& derived = o.addComponent<Derived>();
                         // The lambda captures locals by reference. That works because the step
                         // below runs it before this function returns.
                         frame.change = [&] {
                             askForEverything(o);
                             destroy(&derived);
                             expectLookupsMatchASearch(o, "queued, in the frame");
                             // Being queued for destruction does not hide a component: inside the
                             // frame the lookup still gives the same object. The flags of this row
                             // are checked after the step, when it is gone.
                             EXPECT_EQ(o.getComponent<Derived>(), &derived);
                         };
                         e.step();
                     },
                     false, false, false},
        LookupChange{"attached inside a frame and the frame's end freeing another",
                     [](Engine& e, GameObject& o, DuringUpdate& frame) {
                         Other& old = o.addComponent<Other>();
                         frame.change = [&] {
                             askForEverything(o);
                             destroy(&old);
                             // For the rest of this frame the object holds two of the type, the
                             // queued one and the new one. After the frame's end the lookup must
                             // give the new one, so neither the old pointer nor a miss may stay
                             // remembered.
                             o.addComponent<Other>();
                         };
                         e.step();
                     },
                     false, false, true}));

// Asks for twelve types on one object, of which just Kind<3> and Kind<11> are attached, so hits
// and misses compete for the same remembered places. Repeating the round shows that an answer that
// was pushed out is worked out again correctly.
TEST(ComponentLookup, MoreTypesThanItRemembersStillAnswerRight) {
    Engine e(kStep);
    GameObject& o = createObject("o");
    o.addComponent<Kind<3>>();
    Kind<11>& eleventh = o.addComponent<Kind<11>>();
    for (int round = 0; round < 3; ++round) {  // twelve types asked for in turn push each other out
        EXPECT_EQ(o.getComponent<Kind<0>>(), nullptr);
        EXPECT_EQ(o.getComponent<Kind<1>>(), nullptr);
        EXPECT_EQ(o.getComponent<Kind<2>>(), nullptr);
        EXPECT_EQ(o.getComponent<Kind<3>>(), o.searchComponent<Kind<3>>());
        EXPECT_EQ(o.getComponent<Kind<4>>(), nullptr);
        EXPECT_EQ(o.getComponent<Kind<5>>(), nullptr);
        EXPECT_EQ(o.getComponent<Kind<6>>(), nullptr);
        EXPECT_EQ(o.getComponent<Kind<7>>(), nullptr);
        EXPECT_EQ(o.getComponent<Kind<8>>(), nullptr);
        EXPECT_EQ(o.getComponent<Kind<9>>(), nullptr);
        EXPECT_EQ(o.getComponent<Kind<10>>(), nullptr);
        EXPECT_EQ(o.getComponent<Kind<11>>(), &eleventh);
    }
    // The comparison with a search inside the loop would also hold if both were null, so this
    // settles that the component really is found.
    EXPECT_NE(o.getComponent<Kind<3>>(), nullptr);
}

TEST(ComponentLookup, WhileAnObjectIsDestroyedItsLaterComponentsNoLongerFindTheEarlierOnes) {
    // The results are kept in the test's own frame because the component that writes them is gone
    // by the time they are checked.
    struct Seen {
        const Other* found = nullptr;
        const Other* searched = nullptr;
        // Null is both the expected answer and the starting value, so this flag is what proves the
        // hook ran.
        bool asked = false;
    } seen;
    struct AsksOnDestroyed : Component {
        explicit AsksOnDestroyed(Seen& s) : seen(s) {}
        Seen& seen;
        void onDestroyed() override {
            seen = {getComponent<Other>(), gameObject().searchComponent<Other>(), true};
        }
    };
    Engine e(kStep);
    GameObject& object = createObject("o");
    object.addComponent<Other>();
    // Attached second on purpose: components are destroyed in order, so Other has already gone
    // when this one's hook asks for it.
    object.addComponent<AsksOnDestroyed>(seen);
    // Leaves a found answer remembered just before the destroy, which is the one that must not
    // come back from the hook.
    ASSERT_NE(object.getComponent<Other>(), nullptr);
    destroy(&object);  // outside a frame: at once, components in order
    ASSERT_TRUE(seen.asked);
    EXPECT_EQ(seen.searched, nullptr);
    EXPECT_EQ(seen.found, nullptr);
}

}  // namespace
