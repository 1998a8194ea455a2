// Refill the template list from a folder.
#pragma once
#include <QString>

class IRefreashProjects
{
  public:
    virtual void RefreshProjects(const QString& folder) = 0;

  protected:
    ~IRefreashProjects() = default;
};
