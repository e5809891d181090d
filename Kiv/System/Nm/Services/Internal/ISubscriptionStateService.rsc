# Whether the broker checks subscriptions against registered names (used by
# the notification utilities).
service Kiv::System::Nm::Services::Internal::ISubscriptionStateService
provider "Kiv"
factory

method bool IsChecked()
method void SetStateChecked()
method void SetStateRelaxed()
