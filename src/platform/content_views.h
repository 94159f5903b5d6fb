#pragma once

// What every backend keeps of the views in a window's content, and the rules
// they follow, written once above the backends: each view's frame, hidden
// state and look, the order back to front, a height-sizable view following
// the content's height, and the place of a view measured from the content's
// top edge for toolkits whose y grows downward. A backend only draws: it
// hears of every change through changed().

#include "platform/view.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace pontis::platform {

template<typename Interface>
class KeptView : public Interface {
public:
    Rect frame() const override { return m_frame; }
    void set_frame(Rect frame) override
    {
        m_frame = frame;
        changed();
    }
    bool is_hidden() const override { return m_hidden; }
    void set_hidden(bool hidden) override
    {
        m_hidden = hidden;
        changed();
    }
    // From the content's top edge down to the view's top edge, at least 0.
    double top_in(double content_height) const { return std::max(0.0, content_height - (m_frame.y + m_frame.height)); }

protected:
    explicit KeptView(Rect frame, bool hidden = false)
        : m_frame(frame)
        , m_hidden(hidden)
    { }
    // The backend redraws the view.
    virtual void changed() { }
    Rect m_frame;
    bool m_hidden { false };
};

class KeptVisualEffectView : public KeptView<VisualEffectView> {
public:
    KeptVisualEffectView(Rect frame, unsigned autoresizing_mask, BlendingMode blending, Material material, bool hidden)
        : KeptView(frame, hidden)
        , m_autoresizing_mask(autoresizing_mask)
        , m_blending_mode(blending)
        , m_material(material)
    { }
    Material material() const override { return m_material; }
    void set_material(Material material) override
    {
        m_material = material;
        changed();
    }
    unsigned autoresizing_mask() const { return m_autoresizing_mask; }
    BlendingMode blending_mode() const { return m_blending_mode; }
    // The content is `content_height` high now.
    void follow_content(double content_height)
    {
        if (m_autoresizing_mask & HeightSizable)
            m_frame.height = content_height;
        changed();
    }

private:
    unsigned m_autoresizing_mask;
    BlendingMode m_blending_mode;
    Material m_material;
};

class KeptDragStrip : public KeptView<DragStrip> {
public:
    explicit KeptDragStrip(Rect frame)
        : KeptView(frame)
    { }
    void set_drag_handler(DragHandler handler) override { m_handler = std::move(handler); }
    // A drag on the strip, in mouse-event deltas (y grows downward).
    void drag(double delta_x, double delta_y)
    {
        if (m_handler)
            m_handler(delta_x, delta_y);
    }

private:
    DragHandler m_handler;
};

// The views of one window's content, back to front (the web view is not
// among them: it lies above the visual effect views, below the strips).
class ContentViews {
public:
    void add_below(std::shared_ptr<KeptVisualEffectView> view)
    {
        m_effects.insert(m_effects.begin(), view);
        m_views.insert(m_views.begin(), std::move(view));
    }
    void add_on_top(std::shared_ptr<KeptDragStrip> strip)
    {
        m_strips.push_back(strip);
        m_views.push_back(std::move(strip));
    }
    // The content changed its size: every view takes its place again.
    void content_resized(double content_height)
    {
        for (auto const& view : m_effects)
            view->follow_content(content_height);
        for (auto const& strip : m_strips)
            strip->set_frame(strip->frame());
    }
    // The frontmost visual effect view that shows, if any.
    std::shared_ptr<KeptVisualEffectView> shown_effect() const
    {
        for (auto it = m_effects.rbegin(); it != m_effects.rend(); ++it) {
            if (!(*it)->is_hidden())
                return *it;
        }
        return nullptr;
    }
    std::vector<std::shared_ptr<View>> const& views() const { return m_views; }

private:
    std::vector<std::shared_ptr<View>> m_views;
    std::vector<std::shared_ptr<KeptVisualEffectView>> m_effects;
    std::vector<std::shared_ptr<KeptDragStrip>> m_strips;
};

}
