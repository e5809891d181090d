#include "Kiv/System/Acf/Tests/Demo/DemoComponent.hpp"

#include "Kiv/System/NmPayload/Acf/SystemManagerStatePayload.hpp"

#include "Kiv/System/Acf/Tests/Demo/DemoLibrary.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/NotificationSubscriber.hpp"

namespace Kiv::System::Acf::Tests::Demo
{

DemoComponent::DemoComponent(IApplication& application, const String& name)
    : ComponentBase(application, DemoLibrary::GetInstance(), name, ComponentCategory::Custom,
          GetDefaultStartOrder(), false),
      recorder(name)
{
    this->recorder.Record("Created");
}

DemoComponent::~DemoComponent()
{
    this->stateSubscriber.reset();
    this->recorder.Record("Destroyed");
}

std::shared_ptr<IComponent> DemoComponent::Create(IApplication& application, const String& name)
{
    return std::make_shared<DemoComponent>(application, name);
}

void DemoComponent::Initialize()
{
    this->recorder.Enter("Initialize");
}

void DemoComponent::SubscribeServices()
{
    this->recorder.Enter("SubscribeServices");
}

void DemoComponent::LoadSettings(const String& settingsPath)
{
    this->recorder.LoadSettings(settingsPath);
    this->recorder.Enter("LoadSettings");
}

void DemoComponent::SetupSettings()
{
    this->recorder.Enter("SetupSettings");
    if (this->recorder.SubscribesStateNotification() && this->stateSubscriber == nullptr)
    {
        this->stateSubscriber = std::make_unique<Nm::NotificationSubscriber>(
            Nm::NotificationManager::GetInstance().CreateNotificationSubscriber(
                "Kiv.System.Acf.SystemManager.StateChanged"));
        // The handler is attached while not subscribed, so that a delivery on
        // the manager's thread never meets a half-changed event.
        this->stateSubscriber->Dispose();
        this->stateSubscriber->NotificationReceived.Add(
            Nm::NotificationSubscriber::Handler(this, &DemoComponent::OnStateChanged));
        this->stateSubscriber->Initialize();
    }
}

void DemoComponent::PublishServices()
{
    this->recorder.Enter("PublishServices");
}

void DemoComponent::LoadConfig()
{
    this->recorder.Enter("LoadConfig");
}

void DemoComponent::SetupConfig()
{
    this->recorder.Enter("SetupConfig");
}

void DemoComponent::ResetConfig()
{
    this->recorder.Enter("ResetConfig");
}

void DemoComponent::Dispose()
{
    this->stateSubscriber.reset();
    this->recorder.Enter("Dispose");
}

void DemoComponent::PowerDown()
{
    this->recorder.Enter("PowerDown");
}

void DemoComponent::Start()
{
    this->recorder.Enter("Start");
}

void DemoComponent::Stop()
{
    this->recorder.Enter("Stop");
}

void DemoComponent::OnStateChanged(const Nm::Notification& notification)
{
    // "Notification <state> <error> <warning>", e.g. "Notification Running
    // false true"; a payload of another type gives "Notification" alone.
    if (notification.GetPayloadTypeId() != NmPayload::Acf::SystemManagerStatePayload::GetPayloadTypeId())
    {
        this->recorder.Record("Notification");
        return;
    }
    const NmPayload::Acf::SystemManagerStatePayload payload(notification);
    const String line = String::Format("Notification {0} {1} {2}", payload.GetState(),
        payload.GetError() ? "true" : "false", payload.GetWarning() ? "true" : "false");
    this->recorder.Record(line.CStr());
}

} // namespace Kiv::System::Acf::Tests::Demo
