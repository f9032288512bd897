#pragma once
// The preferences rows that look at where the system keeps the store: the configuration
// file on Linux, the registry on Windows.

#include <QObject>
#include <QString>

#include <memory>

// The test object for this system; `config` is the isolated configuration folder.
std::unique_ptr<QObject> WhereThePreferencesLiveTest(const QString& config);
