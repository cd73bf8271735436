// The library a release is linked against and then does not find (the build gives it no run path).
int e2eReleaseLibrary() { return 0; }
