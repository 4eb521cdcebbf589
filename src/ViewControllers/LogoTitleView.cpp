/*
 * Makes a new image view of the catalogue's "logo" image, with the object name "logo"; it has no
 * parent until the caller gives it one.
 */
#include "ViewControllers/LogoTitleView.h"

#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"

ui::ImageView* LogoTitleView::make()
{
    auto* logo = new ui::ImageView(ui::Image::named(QStringLiteral("logo")));
    logo->setObjectName(QStringLiteral("logo"));
    return logo;
}
