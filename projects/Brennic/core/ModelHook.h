// A service the model needs from outside it (panes, screen, main window, note editors, shell).
// The model calls the installed implementation; until the program installs one, a default that
// does nothing harmful answers. Tests install fakes. One hook of each kind for the process, as the
// program has one main window and one set of panes.
#pragma once
#include <utility>

template <class Service> class ModelHook {
public:
    static Service& Get() { return s_installed ? *s_installed : Default(); }
    // Installs `service` (not owned; null restores the default) and returns the one it replaces.
    static Service* Install(Service* service) { return std::exchange(s_installed, service); }

private:
    static Service& Default();  // defined next to each service's default
    static inline Service* s_installed = nullptr;
};

// Installs a service for the life of a scope and puts the previous one back afterwards.
template <class Service> class ScopedModelHook {
public:
    explicit ScopedModelHook(Service* service) : m_previous(ModelHook<Service>::Install(service)) {}
    ~ScopedModelHook() { ModelHook<Service>::Install(m_previous); }
    ScopedModelHook(const ScopedModelHook&) = delete;
    ScopedModelHook& operator=(const ScopedModelHook&) = delete;

private:
    Service* m_previous;
};
