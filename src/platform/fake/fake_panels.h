/*
 * Queues each sheet request with its completion instead of showing anything, so a test can look at
 * the options and decide the answer later. The begin methods append to one deque per kind and
 * return at once; the answer methods take the oldest entry and run its completion with the test's
 * response. Modal alerts can't wait like that, so they are recorded and answered immediately from
 * a preset response.
 */
#pragma once

#include "platform/panels.h"

#include <deque>
#include <memory>
#include <variant>

namespace pontis::fake {

// Panels and alerts as pending states that a test answers, like a user.
class FakePanels final : public platform::Panels {
public:
    struct OpenPanel {
        platform::OpenPanelOptions options;
        std::function<void(int, std::vector<std::string>)> completion;
    };
    struct SavePanel {
        platform::SavePanelOptions options;
        std::shared_ptr<platform::Window> sheet_window;
        std::function<void(int, platform::SavePanelResult)> completion;
    };
    struct Alert {
        platform::AlertOptions options;
        std::shared_ptr<platform::Window> sheet_window;
        std::function<void(int)> completion;
    };

    void begin_open_panel(platform::OpenPanelOptions const& options, std::function<void(int, std::vector<std::string>)> done) override
    {
        open_panels.push_back({ options, std::move(done) });
    }
    void begin_save_panel(platform::SavePanelOptions const& options, std::shared_ptr<platform::Window> const& window,
        std::function<void(int, platform::SavePanelResult)> done) override
    {
        save_panels.push_back({ options, window, std::move(done) });
    }
    void begin_alert(
        platform::AlertOptions const& options, std::shared_ptr<platform::Window> const& window, std::function<void(int)> done) override
    {
        alerts.push_back({ options, window, std::move(done) });
    }
    // The caller needs its answer on return, so a test must set next_modal_response before the
    // code under test gets here. The value is not used up: it answers later modal alerts too until
    // changed.
    int run_modal_alert(platform::AlertOptions const& options) override
    {
        modal_alerts.push_back(options);
        return next_modal_response;
    }

    // The user answers the oldest open panel of each kind.
    void answer_open_panel(int response, std::vector<std::string> paths = {})
    {
        // The entry leaves the queue before its completion runs, so a completion that begins
        // another panel appends to a queue that no longer holds the answered one.
        auto panel = take(open_panels);
        panel.completion(response, std::move(paths));
    }
    void answer_save_panel(int response, platform::SavePanelResult result = {})
    {
        auto panel = take(save_panels);
        panel.completion(response, std::move(result));
    }
    void answer_alert(int response)
    {
        auto alert = take(alerts);
        alert.completion(response);
    }

    std::deque<OpenPanel> open_panels;
    std::deque<SavePanel> save_panels;
    std::deque<Alert> alerts;
    std::vector<platform::AlertOptions> modal_alerts;
    int next_modal_response { platform::AlertFirstButton };

private:
    // The queue must not be empty, since front() on an empty deque is undefined; a test answers
    // only what was begun.
    template<typename T>
    static T take(std::deque<T>& queue)
    {
        T front = std::move(queue.front());
        queue.pop_front();
        return front;
    }
};

}
