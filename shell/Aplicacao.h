// Application-wide settings made once in main(): name and version (the window caption shows the version).
#pragma once

class QCoreApplication;

void ConfigurarAplicacao(QCoreApplication& app);
