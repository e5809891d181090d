// Placeholder until the first sources of this library land.
int KivVePlaceholder() { return 0; }
