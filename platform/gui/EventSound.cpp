#include "platform/gui/EventSound.h"

#include <QApplication>
#include <QMetaObject>

#include <canberra.h>

#include <cstdlib>
#include <memory>

namespace {

// The id under which the sound plays: the next one cuts the one still playing short, as a bell
// does.
constexpr uint32_t kSoundId = 1;

struct ContextDeleter {
    void operator()(ca_context* context) const { ca_context_destroy(context); }
};
using Context = std::unique_ptr<ca_context, ContextDeleter>;

Context OpenContext()
{
    ca_context* raw = nullptr;
    if (ca_context_create(&raw) != CA_SUCCESS)
        return nullptr;
    Context context(raw);
    ca_context_change_props(context.get(), CA_PROP_APPLICATION_NAME, "Lorvan",
                            CA_PROP_APPLICATION_ID, "io.github.lorvan.Lorvan",
                            CA_PROP_APPLICATION_ICON_NAME, "lorvan", nullptr);
    // The sound server only: a sound card opened directly may be held by another program, and
    // is not how the desktop plays its sounds. CANBERRA_DRIVER still chooses where it is set.
    if (!std::getenv("CANBERRA_DRIVER"))
        ca_context_set_driver(context.get(), "pulse");
    if (ca_context_open(context.get()) != CA_SUCCESS)
        return nullptr;
    return context;
}

// libcanberra reports how a play ended on a thread of its own.
void PlayEnded(ca_context*, uint32_t, int error, void* self)
{
    if (error != CA_SUCCESS && error != CA_ERROR_CANCELED && error != CA_ERROR_DESTROYED)
        static_cast<EventSound*>(self)->PlayFallback();
}

} // namespace

EventSound::EventSound(std::function<void()> fallback) : fallback_(std::move(fallback))
{
    if (!fallback_)
        fallback_ = [] { QApplication::beep(); };
}

EventSound::~EventSound()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void EventSound::Play(const std::string& eventId)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_ = eventId;
        if (!thread_.joinable())
            thread_ = std::thread([this] { Serve(); });
    }
    wake_.notify_one();
}

void EventSound::PlayFallback()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, fallback_, Qt::QueuedConnection);
}

void EventSound::Serve()
{
    Context context; // opened by the first sound that finds a sound server, kept for the next
    for (;;) {
        std::string eventId;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_)
                break;
            eventId.swap(pending_);
        }
        if (!context)
            context = OpenContext();
        if (!context) {
            PlayFallback();
            continue;
        }
        ca_context_cancel(context.get(), kSoundId);
        ca_proplist* props = nullptr;
        ca_proplist_create(&props);
        ca_proplist_sets(props, CA_PROP_EVENT_ID, eventId.c_str());
        ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "permanent");
        const int result = ca_context_play_full(context.get(), kSoundId, props, PlayEnded, this);
        ca_proplist_destroy(props);
        if (result != CA_SUCCESS)
            PlayFallback();
    }
    // The sounds still playing end with the context, here, before the object goes.
    context.reset();
}
