#include "platform/fake/fake_web_view.h"

namespace pontis::fake {

FakeWebView::FakeWebView(std::string url) : m_url(std::move(url)), m_main_frame(std::make_unique<FakePage>(m_url)) { }

void FakeWebView::evaluate_script(std::string const& script)
{
    m_evaluated.push_back(script);
    m_main_frame->eval(script);
}

FakePage& FakeWebView::reload()
{
    m_main_frame = std::make_unique<FakePage>(m_url);
    return *m_main_frame;
}

}
