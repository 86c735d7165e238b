// Hosts the shared precompiled header; holds no code.
