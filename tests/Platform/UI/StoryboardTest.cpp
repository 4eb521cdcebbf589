/*
 * Builds a storyboard of four scenes: a navigation root that starts with Home, then Middle and
 * Top. Every screen writes into one shared log, which records shouldPerformSegue, prepare, layOut,
 * viewDidLoad and the unwind action. The tests compare the exact order of those entries. They also
 * check which screens the navigation stack holds after pushes, modal presentations and unwinds. A
 * fixture helper runs pending transitions before it returns the top screen, so later steps see a
 * settled stack.
 */
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Storyboard.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Platform/UI/Window.h"
#include "Support/LetTransitionsRun.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

namespace {

using Kind = ui::StoryboardSegue::Kind;

// A screen that logs what the segue machinery asks of it, and may refuse a segue.
class SegueScreen : public ui::ViewController {
    Q_OBJECT
public:
    // The log points at the fixture's list and is not owned by the screen.
    explicit SegueScreen(QStringList* log) : m_log(log) {}

    bool shouldPerformSegue(const QString& identifier, QObject*) override
    {
        m_log->append(objectName() + " should " + identifier);
        // Only the identifier stored in refused is turned down. Every other segue is allowed.
        return identifier != refused;
    }
    void prepare(ui::StoryboardSegue& segue, QObject* sender) override
    {
        // Each entry names the segue, its source and destination, and the sender. "none" is
        // written when there is no destination or when the segue was performed in code with no
        // sender.
        m_log->append(QString("%1 prepare %2 %3->%4 sender %5")
                          .arg(objectName(), segue.identifier(), segue.source()->objectName(),
                               segue.destination() ? segue.destination()->objectName() : "none",
                               sender ? sender->objectName() : "none"));
    }
    void viewDidLoad() override { m_log->append(objectName() + " viewDidLoad"); }

    // A guarded pointer, so it reads as null if the button goes away with the screen's view.
    QPointer<ui::Button> button;
    QString refused;

protected:
    QStringList* m_log;
};

// A screen with the unwind action that the tests look for.
class ArrivalScreen : public SegueScreen {
    Q_OBJECT
public:
    using SegueScreen::SegueScreen;
    // Invokable through the meta-object system, so an unwind segue naming "arrived" can find and
    // call it. Only Home is made as an ArrivalScreen, so only Home has it.
    Q_INVOKABLE void arrived(ui::StoryboardSegue* segue)
    {
        m_log->append(objectName() + " arrived from " + segue->source()->objectName());
    }
};

class StoryboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Builds a scene description. make creates the screen, using the arrival type when asked.
        // layOut runs when the screen's view loads, before viewDidLoad (as the first test checks).
        // It adds a button at (10, 10, 100, 44) and wires its tapped signal to the segue "Next".
        const auto screenScene = [this](const QString& name, bool arrival, QList<ui::Storyboard::Segue> segues) {
            ui::Storyboard::Scene scene;
            scene.make = [this, name, arrival]() -> ui::ViewController* {
                SegueScreen* screen = arrival ? new ArrivalScreen(&log) : new SegueScreen(&log);
                screen->setObjectName(name);
                return screen;
            };
            scene.layOut = [this, name](ui::ViewController& controller) {
                log.append(name + " layOut");
                // Relies on make having produced a SegueScreen for every scene built by this
                // lambda.
                auto& screen = static_cast<SegueScreen&>(controller);
                screen.button = new ui::Button(ui::Button::Type::System, controller.view());
                screen.button->setObjectName(name + "Button");
                screen.button->setFrame(QRectF(10, 10, 100, 44));
                screen.connectSegue(screen.button.data(), &ui::Button::tapped, "Next");
            };
            scene.segues = std::move(segues);
            return scene;
        };
        // Each segue lists its identifier, its kind, its destination scene and its unwind action.
        // Home has a single push to Middle.
        storyboard.addScene("Home", screenScene("Home", true, {{"Next", Kind::Push, "Middle", {}}}));
        storyboard.addScene("Middle", screenScene("Middle", false,
                                                  {{"Next", Kind::Push, "Top", {}},
                                                   {"Modal", Kind::Modal, "Top", {}},
                                                   {"Back", Kind::Unwind, {}, "arrived"}}));
        // Top's Next unwinds to the action "arrived". Nowhere names an action that no screen has.
        storyboard.addScene("Top", screenScene("Top", false,
                                               {{"Next", Kind::Unwind, {}, "arrived"},
                                                {"Nowhere", Kind::Unwind, {}, "missing"}}));
        ui::Storyboard::Scene navigationScene;
        navigationScene.make = [] { return new ui::NavigationController; };
        // setUp receives the storyboard, so the root can make Home from it and start its stack
        // with that screen.
        navigationScene.setUp = [](ui::ViewController& controller, ui::Storyboard& board) {
            static_cast<ui::NavigationController&>(controller).setViewControllers(
                {board.instantiateViewController("Home")});
        };
        storyboard.addScene("Root", navigationScene);
        storyboard.setInitialScene("Root");

        // qobject_cast gives null if the initial scene is not a navigation controller. The first
        // test asserts against that.
        navigation = qobject_cast<ui::NavigationController*>(storyboard.instantiateInitialViewController());
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }

    // The screen on top once the transitions asked for have run.
    SegueScreen* top()
    {
        // Pushes and pops may still be running. They are let finish first so the stack is settled.
        letTransitionsRun();
        return static_cast<SegueScreen*>(navigation->topViewController());
    }
    void tapButton(SegueScreen* screen)
    {
        // The click point is the centre of the button's own rect, in the button's coordinates.
        QTest::mouseClick(screen->button, Qt::LeftButton, {}, screen->button->rect().center());
    }
    QStringList names() const
    {
        QStringList shown;
        for (ui::ViewController* controller : navigation->viewControllers())
            shown.append(controller->objectName());
        return shown;
    }

    TestScreen screen;
    QStringList log;
    ui::Storyboard storyboard;
    ui::Window window;
    ui::NavigationController* navigation = nullptr;
};

TEST_F(StoryboardTest, ScenesAreMadeByIdentifierAndLaidOutAsTheirViewsLoad)
{
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(names(), QStringList{"Home"});
    // The layout hook runs before viewDidLoad, as the view is loaded when Home is shown.
    EXPECT_EQ(log.mid(0, 2), (QStringList{"Home layOut", "Home viewDidLoad"}));
    EXPECT_EQ(top()->storyboard(), &storyboard);
    EXPECT_EQ(top()->storyboardIdentifier(), "Home");
    EXPECT_NE(qobject_cast<ArrivalScreen*>(top()), nullptr);

    EXPECT_EQ(storyboard.instantiateViewController("Unknown"), nullptr);
    // The typed form gives null when the scene makes some other type. Home makes an ArrivalScreen,
    // not a navigation controller.
    EXPECT_EQ(storyboard.instantiate<ui::NavigationController>("Home"), nullptr);
    // The unique_ptr owns the screen, since it is placed nowhere. Making a screen does not load
    // its view.
    std::unique_ptr<ui::ViewController> fresh(storyboard.instantiateViewController("Middle"));
    EXPECT_FALSE(fresh->isViewLoaded());
}

TEST_F(StoryboardTest, AWiredControlAsksThenPreparesThenPushes)
{
    log.clear();
    // A tap first asks the source, then prepares the segue with the button as sender. Only after
    // that does Middle load, as it is pushed.
    tapButton(top());
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(log, (QStringList{"Home should Next", "Home prepare Next Home->Middle sender HomeButton",
                                "Middle layOut", "Middle viewDidLoad"}));
    EXPECT_EQ(names(), (QStringList{"Home", "Middle"}));

    // Once Middle refuses Next, the tap stops after asking. Nothing is prepared and nothing is
    // pushed.
    top()->refused = "Next";
    log.clear();
    tapButton(top());
    EXPECT_EQ(log, QStringList{"Middle should Next"});
    EXPECT_EQ(names(), (QStringList{"Home", "Middle"}));

    // Performing in code does not ask.
    log.clear();
    // A segue performed in code skips shouldPerformSegue, so the first entry is the prepare.
    top()->performSegue("Next", nullptr);
    EXPECT_EQ(log.first(), "Middle prepare Next Middle->Top sender none");
    EXPECT_EQ(names(), (QStringList{"Home", "Middle", "Top"}));
}

TEST_F(StoryboardTest, AnUnwindReachesTheNearestScreenWithTheActionAndPopsToIt)
{
    // Two pushes build the stack Home, Middle, Top.
    top()->performSegue("Next", nullptr);
    top()->performSegue("Next", nullptr);
    ASSERT_EQ(names(), (QStringList{"Home", "Middle", "Top"}));
    ASSERT_TRUE(letTransitionsRun());
    log.clear();

    tapButton(top());
    // The unwind's destination is Home, the nearest screen below that has "arrived". Middle is
    // passed over because it lacks the action. Home's action runs, and the stack pops back to it.
    EXPECT_EQ(log, (QStringList{"Top should Next", "Top prepare Next Top->Home sender TopButton",
                                "Home arrived from Top"}));
    EXPECT_EQ(names(), QStringList{"Home"});
}

TEST_F(StoryboardTest, WithoutAScreenWithTheActionTheUnwindReturnsToTheRoot)
{
    top()->performSegue("Next", nullptr);
    top()->performSegue("Next", nullptr);
    ASSERT_TRUE(letTransitionsRun());
    log.clear();
    // No screen has "missing". Prepare still names Home as the destination, no action entry
    // follows, and the stack returns to its root.
    top()->performSegue("Nowhere", nullptr);
    EXPECT_EQ(log, QStringList{"Top prepare Nowhere Top->Home sender none"});
    EXPECT_EQ(names(), QStringList{"Home"});
}

TEST_F(StoryboardTest, AnUnwindFromAPresentedScreenDismissesItAndAPoppedScreenStillFindsItsWay)
{
    top()->performSegue("Next", nullptr);
    SegueScreen* middle = top();
    // The Modal segue presents Top over Middle instead of pushing it, so the stack stays Home,
    // Middle.
    middle->performSegue("Modal", nullptr);
    auto* presented = qobject_cast<SegueScreen*>(middle->presentedViewController());
    ASSERT_NE(presented, nullptr);
    log.clear();
    // The unwind from the presented screen dismisses it and pops to Home, whose action then runs.
    presented->performSegue("Next", nullptr);
    EXPECT_EQ(log, (QStringList{"Top prepare Next Top->Home sender none", "Home arrived from Top"}));
    EXPECT_EQ(middle->presentedViewController(), nullptr);
    EXPECT_EQ(names(), QStringList{"Home"});

    // A screen that pops itself while its segue is asked for still reaches the screen it came back to.
    top()->performSegue("Next", nullptr);
    // Guarded, since the screen is popped off the stack before its segue is performed.
    QPointer<SegueScreen> popped = top();
    // The pop is not animated, so Middle is off the stack at once.
    navigation->popViewController(false);
    log.clear();
    popped->performSegue("Back", nullptr);
    // The popped Middle still names itself as the source and reaches Home, the screen it came back
    // to.
    EXPECT_EQ(log, (QStringList{"Middle prepare Back Middle->Home sender none", "Home arrived from Middle"}));
    EXPECT_EQ(names(), QStringList{"Home"});
}

}  // namespace

#include "StoryboardTest.moc"
