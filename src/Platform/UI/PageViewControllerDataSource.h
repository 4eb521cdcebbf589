#pragma once

namespace ui {

class ViewController;

// What a page view controller asks about the pages next to the one it shows. Pages it is given become its own.
class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;

    // The page before (after) the given one; none at the first (last) page.
    virtual ViewController* viewControllerBefore(ViewController* page) = 0;
    virtual ViewController* viewControllerAfter(ViewController* page) = 0;
    // The number of page dots (none below 1) and the dot selected when the pages are set.
    virtual int presentationCount() { return 0; }
    virtual int presentationIndex() { return 0; }
};

}  // namespace ui
