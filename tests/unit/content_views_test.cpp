// The rules of a window's content views, shared by every backend.

#include "platform/content_views.h"

#include <gtest/gtest.h>

namespace {

using namespace pontis::platform;

// Counts calls of the changed() hook, through which the kept strip asks a backend to redraw it.
class CountingStrip final : public KeptDragStrip {
public:
    using KeptDragStrip::KeptDragStrip;
    int redraws { 0 };

private:
    void changed() override { ++redraws; }
};

TEST(ContentViews, HeightSizableViewsFollowTheContent)
{
    ContentViews content;
    auto follows = std::make_shared<KeptVisualEffectView>(Rect { 0, 0, 160, 700 }, VisualEffectView::HeightSizable,
        VisualEffectView::BlendingMode::BehindWindow, VisualEffectView::Material::Light, true);
    auto stays = std::make_shared<KeptVisualEffectView>(
        Rect { 10, 20, 30, 40 }, 0, VisualEffectView::BlendingMode::WithinWindow, VisualEffectView::Material::Dark, false);
    content.add_below(follows);
    content.add_below(stays);
    // Only the height of the first view follows, from 700 to 480; its origin and width stay. The
    // second view has no sizing flag and keeps its whole frame.
    content.content_resized(480);
    EXPECT_EQ(follows->frame(), (Rect { 0, 0, 160, 480 }));
    EXPECT_EQ(stays->frame(), (Rect { 10, 20, 30, 40 }));
}

TEST(ContentViews, BackToFrontAndTheShownEffect)
{
    ContentViews content;
    auto strip = std::make_shared<CountingStrip>(Rect { 0, 675, 1000, 25 });
    auto back = std::make_shared<KeptVisualEffectView>(
        Rect {}, 0, VisualEffectView::BlendingMode::BehindWindow, VisualEffectView::Material::Light, false);
    auto front = std::make_shared<KeptVisualEffectView>(
        Rect {}, 0, VisualEffectView::BlendingMode::BehindWindow, VisualEffectView::Material::Dark, true);
    content.add_on_top(strip);
    content.add_below(front);
    // Each add_below goes beneath what is already there, so the view added last ends up at index
    // 0.
    content.add_below(back);
    ASSERT_EQ(content.views().size(), 3u);
    EXPECT_EQ(content.views()[0], back);
    EXPECT_EQ(content.views()[2], strip);
    // The last constructor argument hides a view at first. The front view is hidden here, so the
    // one behind it is the effect shown until set_hidden(false).
    EXPECT_EQ(content.shown_effect(), back);
    front->set_hidden(false);
    EXPECT_EQ(content.shown_effect(), front);
    // A resize redraws the strip in its place.
    content.content_resized(600);
    // Exactly one redraw: adding the strip and the views below it must not have caused another.
    EXPECT_EQ(strip->redraws, 1);
}

TEST(ContentViews, TopEdgeFromTheContentsTop)
{
    struct Case {
        char const* what;
        Rect frame;
        double content_height;
        // The distance from the content's top to the frame's upper edge, with frames measured from
        // the bottom. For a frame at 0 with height 500 in 700 this is 700 - 500 = 200; a frame
        // reaching up to 750 would give -50 and is held at 0.
        double top;
    } const cases[] = {
        { "along the top", { 0, 675, 1000, 25 }, 700, 0 },
        { "from the bottom up", { 0, 0, 160, 500 }, 700, 200 },
        { "past the top", { 0, 650, 100, 100 }, 700, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeptDragStrip(c.frame).top_in(c.content_height), c.top);
    }
}

}
