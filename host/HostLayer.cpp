// Placeholder: the host layer lands with the processor spine.
namespace TKA { int hostLayerPlaceholder = 0; }
