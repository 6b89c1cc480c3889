/* Linked into sanitizer builds only. The leak check runs at exit, after GL
   drivers and libvlc plugins have been unloaded; their frames would then have
   no module name, and the suppressions for those system libraries could not
   match. Unloading nothing keeps every frame named. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
