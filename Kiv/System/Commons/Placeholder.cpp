// Placeholder until the first sources of this library land.
int KivVePlaceholder();
int KivCommonsPlaceholder() { return KivVePlaceholder(); }
