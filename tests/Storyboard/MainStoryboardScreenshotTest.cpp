/*
 * Builds a tab bar controller of two navigation stacks on a 320 × 480 test screen, the first
 * holding SampleList, then lays out the window and grabs it. The shots are saved under
 * "screenshots" next to the test program. The test compares a few pixels and the label colours of
 * the hosting row with fixed values. It then pushes a screen, presents an alert over it, and saves
 * a second shot once the back button is laid out. The tab bar appearance is changed only while the
 * controllers are built and is reset once they exist.
 */
#include "Helpers/TovraColor.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/Window.h"
#include "Support/LetTransitionsRun.h"
#include "Support/TestScreen.h"
#include "ViewControllers/TovraNavigationController.h"
#include "ViewControllers/TovraTableViewController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// A meeting list as the tabs show it: a header, rows, and a row whose mark is coloured by an attributed text.
class SampleList : public TovraTableViewController {
public:
    // Only the second row ends with the mark.
    SampleList()
    {
        rows = {"Weekly planning", "Team sync (hosting)", "Budget review"};
    }
    void viewDidLoad() override
    {
        TovraTableViewController::viewDidLoad();
        // Registered after the base viewDidLoad, which the table view comes from. The header
        // prototype is 36 points high.
        tableView()->registerPrototype("Row", [] { return new ui::TableViewCell; });
        tableView()->registerPrototype("Header", [] {
            auto* header = new ui::TableViewCell;
            header->setFrame(QRectF(0, 0, 320, 36));
            return header;
        });
    }
    int numberOfRows(int) override { return int(rows.size()); }
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override
    {
        ui::TableViewCell* cell = tableView()->dequeueReusableCell("Row", indexPath);
        const QString text = rows[indexPath.row()];
        ui::AttributedString attributed(text);
        const QString mark = " (hosting)";
        if (text.endsWith(mark))
            attributed.addForegroundColor(TovraColor::grey(), text.size() - mark.size(), mark.size());
        cell->textLabel()->setAttributedText(attributed);
        return cell;
    }
    ui::View* viewForHeader(int) override
    {
        // Dequeued without an index path; its content view is returned, not the cell.
        ui::TableViewCell* header = tableView()->dequeueReusableCell("Header");
        header->textLabel()->setText("upcoming");
        header->textLabel()->setTextColor(TovraColor::grey());
        header->contentView()->setBackgroundColor(ui::Color::white());
        return header->contentView();
    }

    QStringList rows;
};

// A 1 × 1 grey image used as the tab bar's shadow image.
ui::Image shadowLine()
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(TovraColor::grey().toQColor());
    return ui::Image::fromQImage(image);
}

TEST(MainStoryboardScreenshotTest, TheChromeAndAListLookRight)
{
    TestScreen screen(QSizeF(320, 480));
    ui::Appearance::tabBar().barTintColor = ui::Color::white();
    ui::Appearance::tabBar().translucent = false;
    ui::Appearance::tabBar().backgroundImage = ui::Image();
    ui::Appearance::tabBar().shadowImage = shadowLine();

    auto* list = new SampleList;
    auto* listNavigation = new TovraNavigationController(list);
    listNavigation->tabBarItem()->setTitle("upcoming");
    listNavigation->tabBarItem()->setImage(ui::Image::named("tab_upcoming"));
    auto* otherNavigation = new TovraNavigationController(new TovraTableViewController);
    otherNavigation->tabBarItem()->setTitle("badge");
    otherNavigation->tabBarItem()->setImage(
        ui::Image::named("tab_upcoming_with_badge").withRenderingMode(ui::Image::RenderingMode::AlwaysOriginal));
    auto* tabs = new ui::TabBarController;
    tabs->setViewControllers({listNavigation, otherNavigation});
    tabs->tabBar()->setTintColor(TovraColor::lightBlue());
    ui::Appearance::reset();

    ui::Window window;
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    window.layoutIfNeeded();
    // The rows are loaded once the window has laid out, so they take its size.
    list->tableView()->reloadData();
    list->tableView()->layoutIfNeeded();

    const QImage shot = window.grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    ASSERT_TRUE(shot.save(folder + "/main-storyboard.png"));

    const double scale = shot.devicePixelRatio();
    // Points are scaled by the device pixel ratio: at ratio 2, point (2, 30) reads pixel (4, 60).
    const auto at = [&](double x, double y) { return shot.pixelColor(QPointF(x * scale, y * scale).toPoint()); };
    // Three points down the left edge: near the top, 49 points above the bottom, and near the
    // bottom.
    EXPECT_EQ(at(2, 30), QColor(44, 62, 80));
    EXPECT_EQ(at(2, 480 - 49), QColor(151, 151, 151));
    EXPECT_EQ(at(2, 470), QColor(Qt::white));
    ASSERT_NE(list->tableView()->cellForRow({1, 0}), nullptr);
    ui::Label* hosting = list->tableView()->cellForRow({1, 0})->textLabel();
    // The last character of the hosting row is grey and the first keeps the default black.
    EXPECT_EQ(hosting->colorAt(hosting->text().size() - 1), TovraColor::grey());
    EXPECT_EQ(hosting->colorAt(0), ui::Color::black());

    // A pushed screen with the default back button, under an alert.
    auto* pushed = new TovraTableViewController;
    listNavigation->pushViewController(pushed, false);
    ASSERT_TRUE(letTransitionsRun());
    auto* alert = new ui::AlertController("Tovra", "Please allow Tovra to access your contacts through the Settings App.");
    alert->addAction("OK", ui::AlertController::ActionStyle::Default);
    pushed->presentViewController(alert, false);
    ui::Button* back = listNavigation->navigationBar()->backButton();
    // Waits up to 1 s for the back button's label to get a width, so the shot shows it laid out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return back->titleLabel()->frame().width() > 0; }, 1000));
    ASSERT_TRUE(window.grab().save(folder + "/main-storyboard-pushed.png"));
    EXPECT_EQ(listNavigation->navigationBar()->backButton()->currentTitle(), "Back");
}

}  // namespace
