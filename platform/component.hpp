// The component model every class of the library stands on: TObject, TPersistent (copy by
// Assign), TComponent (owner and Name), the event types, and the exception hierarchy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zyl {

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// Raised when an object is asked to copy another object of a class it cannot take.
class EAssignError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TPersistent : public TObject {
public:
  // Copies Source into this object. The base hands the work to Source.AssignTo, which refuses;
  // classes override Assign for the sources they accept and fall back to this for the rest.
  virtual void Assign(const TPersistent& Source);

protected:
  virtual void AssignTo(TPersistent& Dest) const;
};

class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* AOwner = nullptr) : FOwner(AOwner) {}
  [[nodiscard]] TComponent* Owner() const { return FOwner; }
  [[nodiscard]] const std::string& Name() const { return FName; }
  void SetName(const std::string& v) { FName = v; }
  // A token that expires when this component is destroyed, for holders of non-owning references
  // that must forget a component when it goes away.
  [[nodiscard]] std::weak_ptr<const void> LifeToken() const {
    if (!FLife) FLife = std::make_shared<char>();
    return FLife;
  }

private:
  TComponent* FOwner;  // not owned
  std::string FName;
  mutable std::shared_ptr<const void> FLife;
};

// Shared array and event types.
using TDoubleArray = std::vector<double>;
using TIntArray = std::vector<std::int32_t>;
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TOnPercentDoneEvent = std::function<void(TObject* Sender, int PercentDone)>;
using TSortExchgEvent = std::function<void(TObject* Sender, std::uint8_t ExchgWhat, int index1,
                                           int index2, int first, int last)>;
using TExportTextEvent =
    std::function<void(TObject* Sender, int mode, int index, std::string& OutText)>;

// The library's exceptions: one base, one class per unit, fixed English messages.
class EZYLError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
class EZYLColArrayError : public EZYLError { using EZYLError::EZYLError; };
class EZYLDStructError : public EZYLError { using EZYLError::EZYLError; };
class EZYLVectorError : public EZYLError { using EZYLError::EZYLError; };
class EZYLMatrixError : public EZYLError { using EZYLError::EZYLError; };
class EZYLDataTableError : public EZYLError { using EZYLError::EZYLError; };
class EZYLROroviError : public EZYLError { using EZYLError::EZYLError; };
class EZYLNumIO2Error : public EZYLError { using EZYLError::EZYLError; };

// The text of a component's message: Component "<Name>"<Tail>, for example
// ComponentMessage(m, ": not enough memory on heap").
[[nodiscard]] std::string ComponentMessage(const TComponent& c, const char* Tail);

// Raises a component's error with ComponentMessage(c, Tail).
template <class E>
[[noreturn]] void RaiseComponentError(const TComponent& c, const char* Tail) {
  throw E(ComponentMessage(c, Tail));
}

}  // namespace zyl
