// A template file was dropped onto the topic tree or double-clicked in the template list: insert
// it into the open map.
#pragma once
#include <QString>

class IDropTemplate
{
  public:
    virtual void DropTemplate(const QString& path) = 0;

  protected:
    ~IDropTemplate() = default;
};
