/*
 * Gives TPersistent copies their default path, where Assign calls Source.AssignTo, which throws,
 * and builds the quoted text of component messages.
 */
#include "platform/component.hpp"

#include <typeinfo>

namespace zyl {

void TPersistent::Assign(const TPersistent& Source) { Source.AssignTo(*this); }

void TPersistent::AssignTo(TPersistent& Dest) const {
  // The message names both dynamic types as typeid reports them.
  throw EAssignError(std::string("Cannot assign a ") + typeid(*this).name() + " to a " +
                     typeid(Dest).name());
}

std::string ComponentMessage(const TComponent& c, const char* Tail) {
  return "Component \"" + c.Name() + "\"" + Tail;
}

}  // namespace zyl
