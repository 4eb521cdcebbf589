#pragma once

#include "Platform/UI/ImageView.h"

// The title view of the application's navigation items: an image view of the catalogue's "logo" (an image view
// without image when the catalogue has none).
class LogoTitleView {
public:
    static ui::ImageView* make();

    LogoTitleView() = delete;
};
