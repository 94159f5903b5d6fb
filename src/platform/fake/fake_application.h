/*
 * Stands in for the application object, the idle clock and the updater by recording calls in
 * public fields, which a test reads or sets directly. The one path back into the code under test
 * is open_link(), which hands a text to the handler set earlier.
 */
#pragma once

#include "platform/application.h"
#include "platform/fake/journal.h"

#include <atomic>
#include <vector>

namespace pontis::fake {

class FakeApplication final : public platform::Application {
public:
    void terminate() override { ++terminated; }
    void activate_ignoring_other_apps() override
    {
        ++activated;
        // Leaves `hidden` alone: only hide() and unhide() change it.
        active = true;
    }
    void hide() override { hidden = true; }
    void unhide() override { hidden = false; }
    void beep() override { ++beeps; }
    void request_user_attention(platform::AttentionRequest request) override { attention_requests.push_back(request); }
    void set_url_handler(std::function<void(std::string const&)> handler) override
    {
        Journal::note("application: url handler");
        m_url_handler = std::move(handler);
    }

    // Another application opens a link of the shell's schemes.
    bool open_link(std::string const& text)
    {
        // False tells the test that no handler was set, so the link went nowhere.
        if (!m_url_handler)
            return false;
        m_url_handler(text);
        return true;
    }

    int terminated { 0 };
    int activated { 0 };
    bool active { true };
    bool hidden { false };
    int beeps { 0 };
    std::vector<platform::AttentionRequest> attention_requests;

private:
    std::function<void(std::string const&)> m_url_handler;
};

class FakeIdleClock final : public platform::IdleClock {
public:
    double seconds_since_last_input() const override { return seconds; }
    // Atomic because any thread may ask while the test changes it.
    std::atomic<double> seconds { 0 };
};

class FakeSoftwareUpdater final : public platform::SoftwareUpdater {
public:
    void check_for_updates() override { ++checks; }
    int checks { 0 };
};

}
